/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A long and a bool input: red the long's value, green the bool.",
  "INPUTS": [
    {"NAME": "mode", "TYPE": "long", "VALUES": [0, 1, 2], "LABELS": ["a", "b", "c"], "DEFAULT": 2},
    {"NAME": "flag", "TYPE": "bool", "DEFAULT": true}
  ]
}*/
void main() {
  gl_FragColor = vec4(float(mode) / 255.0, flag ? 1.0 : 0.0, 0.0, 1.0);
}
