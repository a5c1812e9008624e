/*{
  "ISFVSN": "2",
  "DESCRIPTION": "IMG_NORM_PIXEL at the centre of texel (1, 0) of a 4 x 4 image, the coordinate written as a call.",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]
}*/
void main() {
  gl_FragColor = IMG_NORM_PIXEL(inputImage, vec2(0.375, 0.125));
}
