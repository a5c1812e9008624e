/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Shows the clock: red TIMEDELTA x 2, green FRAMEINDEX, blue TIME x 2.",
  "INPUTS": []
}*/
void main() {
  gl_FragColor = vec4(TIMEDELTA * 2.0, float(FRAMEINDEX) / 255.0, TIME * 2.0, 1.0);
}
