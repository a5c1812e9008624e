// Compiles the generated ISF filter the way ISF hosts do: the JSON header turned into uniform
// declarations, the IMG_ functions into texture reads, under GLSL ES 1.00 (WebGL 1 hosts), GLSL ES
// 3.00 (WebGL 2), desktop GLSL 1.10 and 1.20 (hosts on an OpenGL 2 context) and 3.30 and 4.00 (hosts
// on 3.3 and 4.x core contexts), each checked by glslangValidator. Run by CTest
// as isf_filter_compiles; exits 77 (a skip, which CI counts as a failure) without glslangValidator.
//   node scripts/lint-isf.mjs build/isf/TarvolkLumivale.fs
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const filterPath = process.argv[2];
try {
    execFileSync('glslangValidator', ['--version'], { stdio: 'ignore' });
} catch {
    console.error('lint-isf: glslangValidator not found (install the glslang-tools package)');
    process.exit(77);
}

const source = fs.readFileSync(filterPath, 'utf8');
const headerEnd = source.indexOf('*/');
const header = JSON.parse(source.slice(2, headerEnd));
const body = source.slice(headerEnd + 2);

const uniformTypes = { float: 'float', bool: 'bool', long: 'int', event: 'bool', image: 'sampler2D', color: 'vec4', point2D: 'vec2' };
const images = [];
let declarations = 'uniform int PASSINDEX;\nuniform vec2 RENDERSIZE;\nvarying vec2 isf_FragNormCoord;\n' +
    'uniform float TIME;\nuniform float TIMEDELTA;\nuniform int FRAMEINDEX;\nuniform vec4 DATE;\n';
for (const input of header.INPUTS) {
    declarations += `uniform ${uniformTypes[input.TYPE]} ${input.NAME};\n`;
    if (input.TYPE === 'image') images.push(input.NAME);
}
for (const pass of header.PASSES) {
    if (!pass.TARGET) continue;
    declarations += `uniform sampler2D ${pass.TARGET};\n`;
    images.push(pass.TARGET);
}
for (const image of images) declarations += `uniform vec2 _${image}_imgSize;\n`;
const shader = declarations + body
    .replace(/IMG_NORM_PIXEL\((\w+),\s*(\w+)\)/g, 'texture2D($1, $2)')
    .replace(/IMG_THIS_NORM_PIXEL\((\w+)\)/g, 'texture2D($1, isf_FragNormCoord)')
    .replace(/IMG_SIZE\((\w+)\)/g, '_$1_imgSize');
const leftover = shader.match(/IMG_\w+/);
if (leftover) {
    console.error(`lint-isf: ${leftover[0]} with arguments other hosts' rewrites may not take (use a plain name)`);
    process.exit(1);
}

// From GLSL 1.30 and ES 3.00 on, hosts declare the output and read textures with texture().
const modern = '#define varying in\n#define texture2D texture\n#define gl_FragColor isf_FragColor\n' +
    'out vec4 isf_FragColor;\n';
const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lint-isf-'));
let failed = false;
for (const [name, prologue] of [
    ['GLSL ES 1.00', '#version 100\nprecision highp float;\nprecision highp int;\n'],
    ['GLSL ES 3.00', `#version 300 es\nprecision highp float;\nprecision highp int;\n${modern}`],
    ['GLSL 1.10', '#version 110\n'],
    ['GLSL 1.20', '#version 120\n'],
    ['GLSL 3.30', `#version 330\n${modern}`],
    ['GLSL 4.00', `#version 400\n${modern}`],
]) {
    const file = path.join(dir, 'filter.frag');
    fs.writeFileSync(file, prologue + shader);
    try {
        execFileSync('glslangValidator', [file], { encoding: 'utf8' });
        console.log(`lint-isf: compiles as ${name}`);
    } catch (error) {
        console.error(`lint-isf: does not compile as ${name}:\n${error.stdout}${error.stderr}`);
        failed = true;
    }
}
fs.rmSync(dir, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
