/*{
  "ISFVSN": "2",
  "DESCRIPTION": "An image input beside a pass target: the picture must show the image, never the target.",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}],
  "PASSES": [{"TARGET": "green", "WIDTH": 1, "HEIGHT": 1}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0);
  } else {
    gl_FragColor = IMG_NORM_PIXEL(inputImage, isf_FragNormCoord);
  }
}
