/*{
  "ISFVSN": "2",
  "DESCRIPTION": "The input as it is: the reference the filter's cost is measured against.",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]
}*/
void main() {
  gl_FragColor = IMG_NORM_PIXEL(inputImage, isf_FragNormCoord);
}
