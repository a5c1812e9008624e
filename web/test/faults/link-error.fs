/*{
  "ISFVSN": "2",
  "DESCRIPTION": "Compiles, but does not link: the vertex stage never writes this varying.",
  "INPUTS": []
}*/
varying vec2 neverWritten;
void main() {
  gl_FragColor = vec4(neverWritten, 0.0, 1.0);
}
