/*{
  "ISFVSN": "2",
  "DESCRIPTION": "IMG_PIXEL addresses the image in its own pixels: (2.5, 0.5) is the third texel of a 4 x 1 image.",
  "INPUTS": [{"NAME": "inputImage", "TYPE": "image"}]
}*/
void main() {
  vec2 third = vec2(2.5, 0.5);
  gl_FragColor = IMG_PIXEL(inputImage, third);
}
