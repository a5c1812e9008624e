/*{
  "ISFVSN": "2",
  "DESCRIPTION": "IMG_SIZE of a 3 x 2 target, read in the pass after the one that writes it.",
  "INPUTS": [],
  "PASSES": [{"TARGET": "small", "WIDTH": 3, "HEIGHT": 2}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(1.0);
  } else {
    vec2 size = IMG_SIZE(small);
    gl_FragColor = vec4(size.x / 255.0, size.y / 255.0, size.x == size.x ? 1.0 : 0.0, 1.0);
  }
}
