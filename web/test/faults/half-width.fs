/*{
  "ISFVSN": "2",
  "DESCRIPTION": "A target half as wide as the picture.",
  "INPUTS": [],
  "PASSES": [{"TARGET": "narrow", "WIDTH": "$WIDTH / 2", "HEIGHT": 1}, {}]
}*/
void main() {
  gl_FragColor = vec4(1.0);
}
