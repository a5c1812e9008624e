/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A FLOAT target read back into another: the copy must keep 1/3 and 4097.",
  "INPUTS": [],
  "PASSES": [
    {"TARGET": "stored", "FLOAT": true, "WIDTH": 1, "HEIGHT": 1},
    {"TARGET": "copied", "FLOAT": true, "WIDTH": 1, "HEIGHT": 1},
    {}
  ]
}*/
void main() {
  if (PASSINDEX == 0) {
    gl_FragColor = vec4(1.0 / 3.0, 4097.0, -2.0, 1.0);
  } else if (PASSINDEX == 1) {
    vec2 centre = vec2(0.5);
    gl_FragColor = IMG_NORM_PIXEL(stored, centre);
  } else {
    gl_FragColor = vec4(1.0);
  }
}
