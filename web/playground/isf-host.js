// Runs an ISF filter in the browser through the interactive-shader-format renderer, the way a
// desktop ISF host runs it. The renderer dates from WebGL 1 and gets a few things wrong that an ISF
// filter relies on; this module corrects them per renderer instance, without touching the filter:
//
// - FLOAT pass targets are real 32-bit float textures (the renderer asks for an unsized float
//   texture that WebGL 2 refuses, and WebGL 1 refuses without an extension it never enables);
// - every pass sees what earlier passes of the same frame wrote (the renderer binds the targets
//   once per frame and swaps them only after the last pass, so a pass reads last frame's contents);
// - IMG_SIZE of a pass target is its size in this frame (the renderer sets it before sizing the
//   targets: undefined, so NaN, on the first frame, and a frame late after a resize);
// - each texture has its own unit for the whole frame (the renderer hands out units from a counter
//   that image uploads advance and each frame resets, so an input and a target can share one);
// - the filter is compiled as GLSL ES 3.00 with a highp output and highp samplers, as desktop ISF
//   hosts compile it for their GL (the renderer compiles GLSL ES 1.00, whose gl_FragColor is
//   mediump and whose samplers are lowp: GL implementations that honour that, Mesa's among them,
//   store and read FLOAT targets at half precision);
// - TIME, TIMEDELTA and FRAMEINDEX follow a clock the caller steps (the renderer reads Date.now());
// - images are uploaded in the alpha convention the caller names, without colour conversion, and
//   the unpack state is put back after (the renderer leaves UNPACK_FLIP_Y_WEBGL on);
// - a filter that does not link is reported (the renderer's error-line mapper throws a TypeError);
// - $WIDTH and $HEIGHT are the picture's size in pixels (the renderer takes a canvas's CSS size);
// - the picture is drawn into a texture of its own, so it can be read back and shown as it is.
//
// web/test/renderer-faults.test.js shows each fault on the unchanged renderer and its correction.
const { Renderer, Parser } = await loadRenderer(new URL('./vendor/interactive-shader-format.js', import.meta.url));

// The renderer is vendored as a classic script (see web/scripts/vendor-renderer.js for why).
function loadRenderer(url) {
  if (globalThis.InteractiveShaderFormat) return Promise.resolve(globalThis.InteractiveShaderFormat);
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = url;
    script.onload = () => resolve(globalThis.InteractiveShaderFormat);
    script.onerror = () => reject(new Error(`could not load the ISF renderer from ${url}`));
    document.head.append(script);
  });
}

// Creates the WebGL 2 context the host needs: float render targets are not optional.
export function createContext(canvas) {
  const gl = canvas.getContext('webgl2', {
    alpha: true,
    premultipliedAlpha: true,
    antialias: false,
    depth: false,
    stencil: false,
    preserveDrawingBuffer: true,
  });
  if (!gl) throw new Error('This browser offers no WebGL 2, which the filter needs.');
  return gl;
}

export class IsfHost {
  // floatTargets: false allocates FLOAT targets as 8-bit, to see what a filter does on a host that
  // has no float render targets. glslEs300: false keeps the renderer's GLSL ES 1.00, to show what it
  // does. blendsPasses: true draws like a desktop ISF host on a GL 2 context: every pass, the last
  // included, blended with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) into a target cleared to 0 (persistent
  // targets keep their contents).
  constructor(gl, { floatTargets = true, glslEs300 = true, blendsPasses = false } = {}) {
    this.gl = gl;
    this.glslEs300 = glslEs300;
    this.blendsPasses = blendsPasses;
    this.floatTargets = floatTargets && Boolean(gl.getExtension('EXT_color_buffer_float'));
    if (floatTargets && !this.floatTargets) {
      throw new Error('This browser cannot render into float textures (EXT_color_buffer_float).');
    }
    // Without it a float texture with linear filtering samples as black.
    this.floatLinear = Boolean(gl.getExtension('OES_texture_float_linear'));
    this.renderer = new Renderer(gl);
    this.images = new Map(); // input name -> { texture, width, height }
    this.output = null; // { texture, framebuffer, width, height }
    this.time = 0;
    this.frameIndex = 0;
  }

  // Compiles the filter; throws with the renderer's message if it cannot.
  load(fragmentSource) {
    const parser = new Parser();
    parser.parse(fragmentSource);
    const es300 = this.glslEs300 && parser.valid;
    try {
      this.renderer.sourceChanged(
        es300 ? fragmentAsEs300(parser.fragmentShader) : parser.fragmentShader,
        es300 ? vertexAsEs300(parser.vertexShader) : parser.vertexShader,
        parser,
      );
    } catch {
      // The renderer's error-line mapper throws on messages it cannot parse (link errors); the
      // error itself is recorded before that.
    }
    // The renderer's textures turn UNPACK_FLIP_Y_WEBGL on for the whole context; uploads here set
    // what they need and put it back.
    this.gl.pixelStorei(this.gl.UNPACK_FLIP_Y_WEBGL, false);
    if (!this.renderer.valid) {
      const error = this.renderer.error;
      throw new Error(`The filter did not load: ${error?.message ?? error}`);
    }
    for (const buffer of this.renderer.renderBuffers) {
      for (const texture of buffer.textures) {
        if (texture.float) texture.setSize = (width, height) => this.#allocateFloatTarget(texture, width, height);
      }
    }
    this.restart();
  }

  get inputs() {
    return this.renderer.model.inputs;
  }

  // The passes as the renderer parsed them: { target, persistent, float, width, height }.
  get passes() {
    return this.renderer.model.passes;
  }

  setValue(name, value) {
    this.renderer.setValue(name, value);
  }

  // The next frame is FRAMEINDEX 0 at TIME 0, as after a host loads the filter.
  restart() {
    this.time = 0;
    this.frameIndex = 0;
  }

  // source: an <img>, <video>, <canvas> or ImageBitmap, or { width, height, data } with RGBA bytes,
  // top row first. premultiplied says which alpha convention the texture holds: DOM sources are
  // converted to it, byte data is taken as already being in it.
  setImage(name, source, { premultiplied }) {
    const gl = this.gl;
    let image = this.images.get(name);
    if (!image) {
      image = { texture: gl.createTexture() };
      this.images.set(name, image);
    }
    gl.bindTexture(gl.TEXTURE_2D, image.texture);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    // ISF pictures have their origin at the bottom left, as GL textures do.
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, true);
    gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
    if (source.data) {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, source.width, source.height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source.data);
      image.width = source.width;
      image.height = source.height;
    } else {
      gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, premultiplied);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, gl.RGBA, gl.UNSIGNED_BYTE, source);
      image.width = source.videoWidth || source.naturalWidth || source.width;
      image.height = source.videoHeight || source.naturalHeight || source.height;
    }
    gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
    gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
    setSampling(gl, gl.LINEAR);
    gl.bindTexture(gl.TEXTURE_2D, null);
  }

  // Draws one frame of width x height pixels, timeDelta seconds after the previous one (ignored on
  // the first frame, whose TIMEDELTA is 0).
  draw({ width, height, timeDelta = 0 }) {
    const gl = this.gl;
    const renderer = this.renderer;
    const program = renderer.program;
    this.#sizeOutput(width, height);
    program.use();

    const delta = this.frameIndex === 0 ? 0 : timeDelta;
    this.time += delta;
    renderer.setValue('TIME', this.time);
    renderer.setValue('TIMEDELTA', delta);
    renderer.setValue('FRAMEINDEX', this.frameIndex);
    const now = new Date();
    renderer.setValue('DATE', [
      now.getFullYear(),
      now.getMonth() + 1,
      now.getDate(),
      now.getHours() * 3600 + now.getMinutes() * 60 + now.getSeconds(),
    ]);
    this.frameIndex += 1;

    // Every target takes this frame's size before any pass runs, so IMG_SIZE is right in all of them,
    // and before any texture is bound to a unit: sizing a target binds it to the active unit.
    const passes = renderer.model.passes;
    const destination = { width, height };
    for (const pass of passes) {
      if (pass.target) {
        pass.buffer.setSize(
          renderer.evaluateSize(destination, pass.width),
          renderer.evaluateSize(destination, pass.height),
        );
      }
    }
    // One unit per texture for the whole frame: images first, then the named pass targets.
    let unit = 0;
    for (const [name, image] of this.images) {
      bindToUnit(gl, unit, image.texture, program.getUniformLocation(name));
      unit += 1;
      setImageUniforms(renderer, name, image.width, image.height);
    }
    const targets = renderer.renderBuffers.filter((buffer) => buffer.name);
    const targetUnit = new Map(targets.map((buffer) => [buffer, unit++]));

    for (let index = 0; index < passes.length; index += 1) {
      const pass = passes[index];
      const buffer = pass.buffer;
      const passWidth = pass.target ? buffer.width : width;
      const passHeight = pass.target ? buffer.height : height;
      // Rebound before every pass: earlier passes of this frame have swapped their targets.
      for (const target of targets) {
        bindToUnit(gl, targetUnit.get(target), target.readTexture().texture, program.getUniformLocation(target.name));
        setImageUniforms(renderer, target.name, target.width, target.height);
      }
      renderer.setValue('PASSINDEX', index);
      renderer.setValue('RENDERSIZE', [passWidth, passHeight]);
      if (pass.target) {
        gl.bindFramebuffer(gl.FRAMEBUFFER, buffer.fbo);
        gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, buffer.writeTexture().texture, 0);
      } else {
        gl.bindFramebuffer(gl.FRAMEBUFFER, this.output.framebuffer);
      }
      gl.viewport(0, 0, passWidth, passHeight);
      if (this.blendsPasses) {
        if (!pass.persistent) {
          gl.clearColor(0, 0, 0, 0);
          gl.clear(gl.COLOR_BUFFER_BIT);
        }
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA);
      } else {
        gl.disable(gl.BLEND);
      }
      gl.drawArrays(gl.TRIANGLES, 0, 6);
      gl.disable(gl.BLEND);
      // The target now reads as what this pass wrote, for later passes and for the next frame.
      if (pass.target) buffer.flip();
    }
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    for (let u = 0; u < unit; u += 1) {
      gl.activeTexture(gl.TEXTURE0 + u);
      gl.bindTexture(gl.TEXTURE_2D, null);
    }
    gl.activeTexture(gl.TEXTURE0);
  }

  // The last frame's picture as RGBA bytes, top row first, as the filter wrote them.
  readPixels() {
    const { width, height, framebuffer } = this.output;
    return readRows(this.gl, framebuffer, width, height, this.gl.UNSIGNED_BYTE);
  }

  // Waits until the GL has drawn the last frame, by reading one of its pixels: the time a frame
  // takes, measured around draw() and this, is the time it costs.
  finish() {
    const gl = this.gl;
    gl.bindFramebuffer(gl.FRAMEBUFFER, this.output.framebuffer);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, new Uint8Array(4));
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  }

  // A pass target's contents after the last frame: Float32Array for FLOAT targets (values as
  // stored), Uint8Array otherwise; top row first.
  readTarget(name) {
    const gl = this.gl;
    const buffer = this.renderer.renderBuffers.find((candidate) => candidate.name === name);
    if (!buffer) throw new Error(`no pass writes a target named ${name}`);
    const texture = buffer.readTexture();
    const framebuffer = gl.createFramebuffer();
    gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture.texture, 0);
    const type = texture.float && this.floatTargets ? gl.FLOAT : gl.UNSIGNED_BYTE;
    const rows = readRows(gl, framebuffer, buffer.width, buffer.height, type);
    gl.deleteFramebuffer(framebuffer);
    return rows;
  }

  // Shows the last frame on the context's canvas, which must be the picture's size. straight says
  // the filter wrote straight alpha; the canvas composites premultiplied colour.
  present({ straight }) {
    const gl = this.gl;
    this.presenter ??= createPresenter(gl);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.viewport(0, 0, this.output.width, this.output.height);
    gl.useProgram(this.presenter.program);
    gl.activeTexture(gl.TEXTURE0);
    gl.bindTexture(gl.TEXTURE_2D, this.output.texture);
    gl.uniform1i(this.presenter.picture, 0);
    gl.uniform1i(this.presenter.straight, straight ? 1 : 0);
    gl.bindVertexArray(this.presenter.vertexArray);
    gl.drawArrays(gl.TRIANGLES, 0, 3);
    gl.bindVertexArray(null);
    gl.bindTexture(gl.TEXTURE_2D, null);
    this.renderer.program.use();
  }

  #allocateFloatTarget(texture, width, height) {
    if (texture.width === width && texture.height === height) return;
    const gl = this.gl;
    texture.width = width;
    texture.height = height;
    gl.bindTexture(gl.TEXTURE_2D, texture.texture);
    if (this.floatTargets) {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA32F, width, height, 0, gl.RGBA, gl.FLOAT, null);
      setSampling(gl, this.floatLinear ? gl.LINEAR : gl.NEAREST);
    } else {
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    }
    gl.bindTexture(gl.TEXTURE_2D, null);
  }

  #sizeOutput(width, height) {
    const gl = this.gl;
    if (!this.output) {
      this.output = { texture: gl.createTexture(), framebuffer: gl.createFramebuffer() };
    }
    const output = this.output;
    if (output.width === width && output.height === height) return;
    output.width = width;
    output.height = height;
    gl.bindTexture(gl.TEXTURE_2D, output.texture);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    setSampling(gl, gl.NEAREST);
    gl.bindFramebuffer(gl.FRAMEBUFFER, output.framebuffer);
    gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, output.texture, 0);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
    gl.bindTexture(gl.TEXTURE_2D, null);
  }
}

// The renderer's GLSL ES 1.00 as GLSL ES 3.00: the same source under a few macros, with the
// picture written to a highp output instead of the mediump gl_FragColor.
function fragmentAsEs300(fragmentShader) {
  return `#version 300 es
#define varying in
#define texture2D texture
#define gl_FragColor isf_FragColor
precision highp float;
precision highp sampler2D;
out highp vec4 isf_FragColor;
${fragmentShader}`;
}

// Uniforms are declared in both stages and must agree on precision.
function vertexAsEs300(vertexShader) {
  return `#version 300 es
#define attribute in
#define varying out
#define texture2D texture
precision highp sampler2D;
${vertexShader}`;
}

function setSampling(gl, filter) {
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, filter);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
}

function bindToUnit(gl, unit, texture, location) {
  gl.activeTexture(gl.TEXTURE0 + unit);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  if (location !== null) gl.uniform1i(location, unit);
}

// The uniforms behind IMG_SIZE and IMG_NORM_PIXEL for one image or target.
function setImageUniforms(renderer, name, width, height) {
  renderer.setValue(`_${name}_imgSize`, [width, height]);
  renderer.setValue(`_${name}_imgRect`, [0, 0, 1, 1]);
  renderer.setValue(`_${name}_flip`, false);
}

function readRows(gl, framebuffer, width, height, type) {
  const Storage = type === gl.FLOAT ? Float32Array : Uint8Array;
  const pixels = new Storage(width * height * 4);
  gl.bindFramebuffer(gl.FRAMEBUFFER, framebuffer);
  gl.pixelStorei(gl.PACK_ALIGNMENT, 1);
  gl.readPixels(0, 0, width, height, gl.RGBA, type, pixels);
  gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  // GL reads bottom row first; pictures and files list the top row first.
  const rows = new Storage(pixels.length);
  const stride = width * 4;
  for (let y = 0; y < height; y += 1) {
    rows.set(pixels.subarray((height - 1 - y) * stride, (height - y) * stride), y * stride);
  }
  return rows;
}

// A full-screen triangle that copies the picture to the canvas, premultiplying straight colour.
function createPresenter(gl) {
  const compile = (type, source) => {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    return shader;
  };
  const program = gl.createProgram();
  gl.attachShader(
    program,
    compile(
      gl.VERTEX_SHADER,
      `#version 300 es
    out vec2 uv;
    void main() {
      vec2 corner = vec2(gl_VertexID == 1 ? 2.0 : 0.0, gl_VertexID == 2 ? 2.0 : 0.0);
      uv = corner;
      gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    }`,
    ),
  );
  gl.attachShader(
    program,
    compile(
      gl.FRAGMENT_SHADER,
      `#version 300 es
    precision highp float;
    uniform sampler2D picture;
    uniform bool straight;
    in vec2 uv;
    out vec4 colour;
    void main() {
      vec4 c = texture(picture, uv);
      colour = straight ? vec4(c.rgb * c.a, c.a) : c;
    }`,
    ),
  );
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) throw new Error(gl.getProgramInfoLog(program));
  return {
    program,
    picture: gl.getUniformLocation(program, 'picture'),
    straight: gl.getUniformLocation(program, 'straight'),
    vertexArray: gl.createVertexArray(),
  };
}
