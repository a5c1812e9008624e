/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A FLOAT target must keep values an 8-bit target cannot: a third, 1000 and -2.",
  "INPUTS": [],
  "PASSES": [{"TARGET": "stored", "FLOAT": true, "PERSISTENT": true, "WIDTH": 1, "HEIGHT": 1}, {}]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(1.0 / 3.0, 1000.0, -2.0, 1.0);
  } else {
    gl_FragColor = IMG_NORM_PIXEL(stored, vec2(0.5));
  }
}
