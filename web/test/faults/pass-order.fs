/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Pass 1 must see what pass 0 wrote in the same frame: frame k shows k + 1.",
  "INPUTS": [],
  "PASSES": [{"TARGET": "first", "WIDTH": 1, "HEIGHT": 1}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(float(FRAMEINDEX + 1) / 255.0);
  } else {
    gl_FragColor = IMG_NORM_PIXEL(first, vec2(0.5));
  }
}
