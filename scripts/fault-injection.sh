#!/usr/bin/env bash
# Fault injection: does the test suite notice realistic mistakes in the product code?
#
# Each mutation below is one small edit a developer could plausibly make (drop a state restore, swap
# two uniforms, skip a release, bound an option wrongly, ...). The script checks out the given commit
# into a scratch git worktree, builds it once and runs the whole suite as a baseline, then for every
# mutation: applies the edit, rebuilds incrementally, runs the suite, records which tests failed and
# reverts the edit. At the end it prints a table: mutation, then the tests that caught it, or
# "SURVIVED" when every test still passed.
#
# This is a manual tool, not part of CI: a run takes about as long as one full test run per mutation.
#
#   bash scripts/fault-injection.sh [options]
#     --commit REV     what to test (default HEAD)
#     --dir DIR        scratch worktree (default /tmp/lumivale-fault-injection-<name of this checkout>,
#                      so two checkouts on one machine do not share one); reused if present
#     --only ID[,ID]   run only these mutations
#     --keep           leave the scratch worktree in place afterwards (default: remove it)
#     --list           print the mutations and exit
#     --check          only check which mutations apply to the commit (no build, no tests)
#   Environment: JOBS (default 2), NICE (default 15), EXCLUDE (a regular expression of tests not to
#   run, e.g. 'preview|bench'; ctest keeps only one -E, so pass exclusions here, not in CTEST_ARGS),
#   CTEST_ARGS (other extra ctest arguments), CMAKE_ARGS (extra configure arguments, e.g.
#   '-DLUMIVALE_BUILD_TOOLS=OFF -DLUMIVALE_BUILD_BENCH=OFF' for a quicker run that leaves out the
#   tool's and the benchmarks' tests). The build goes to build-fi inside the scratch worktree.
#
# Mutations are matched by a short literal text (it may span lines) that occurs exactly once in the
# file. When the text is gone (the code was refactored) the mutation reports "not applicable": make
# the edit for the new code the first FROM/TO pair and keep the old one after it while a commit
# from before the change is still worth comparing with; drop pairs that match no code any more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

commit=HEAD
dir=/tmp/lumivale-fault-injection-$(basename "$root")
only=
keep=0
list=0
check=0
while (($#)); do
    case $1 in
    --commit) commit=$2; shift 2 ;;
    --dir) dir=$2; shift 2 ;;
    --only) only=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    --list) list=1; shift ;;
    --check) check=1; shift ;;
    *) echo "fault-injection: unknown argument $1" >&2; exit 2 ;;
    esac
done
jobs=${JOBS:-2}
niceness=${NICE:-15}
read -r -a extra_ctest <<<"${CTEST_ARGS:-}"
# The format check would flag every mutation by its text alone; what the tests catch is the point.
extra_ctest+=(-E "^clang_format\$${EXCLUDE:+|$EXCLUDE}")

# ---- the mutations ---------------------------------------------------------------------------------
# mutation ID FILE "what it models" FROM TO [FROM TO ...]: the first FROM that occurs exactly once in
# FILE is replaced by its TO. A pair '@file' PATH makes the pairs after it apply to PATH instead (for
# an equivalent edit in the file the code moved to).
ids=() files=() descriptions=() edits=()
mutation() {
    ids+=("$1") files+=("$2") descriptions+=("$3")
    shift 3
    local joined="" pair
    while (($#)); do
        pair="$1"$'\x1f'"$2"
        joined+="${joined:+$'\x1e'}$pair"
        shift 2
    done
    edits+=("$joined")
}

nl=$'\n'
mutation input-size-check plugin/TarvolkLumivale.cpp "skip the check that the hardware size holds the picture" \
    'if (input->HardwareWidth < input->Width || input->HardwareHeight < input->Height)' 'if (false)'
mutation visibility-flip plugin/TarvolkLumivale.cpp "rectangle-only parameters shown for the radial shape" \
    'SetParamVisibility(i, shownFor == shape, notifyHost)' 'SetParamVisibility(i, shownFor != shape, notifyHost)'
mutation visibility-no-notify plugin/TarvolkLumivale.cpp "a shape change does not tell the host about visibility" \
    'UpdateShapeVisibility(true);' 'UpdateShapeVisibility(false);'
mutation ranged-default plugin/TarvolkLumivale.cpp "a ranged slider's default left bounded to 0..1" \
    'SetRangedParamInfo(i, p.name, p.defaultValue, p.minValue, p.maxValue);' \
    'SetRangedParamInfo(i, p.name, p.defaultValue < 1.0f ? p.defaultValue : 1.0f, p.minValue, p.maxValue);'
# No mutation drops the release in a failed InitGL: creation undoes itself on failure (see
# creation-keeps-partial), so that release finds nothing left and no test can tell it gone.
mutation phase-step plugin/AnimationPhase.cpp "the phase advances at half speed (step rule)" \
    '(step + step) * static_cast<double>(animate)' 'step * static_cast<double>(animate)'
mutation shape-bound render/ComputeMaskUniforms.cpp "wrong option count for Shape (Curve's for Shape's)" \
    'u.Shape = OptionIndex(kShape, v[kShape]);' 'u.Shape = OptionIndex(kCurve, v[kShape]);'
mutation corner-swap render/ComputeMaskUniforms.cpp "top-left and top-right corner switches swapped" \
    'u.CornerOn[2] = SwitchValue(v[kTopLeft]);' 'u.CornerOn[2] = SwitchValue(v[kTopRight]);'
mutation hue-wrap render/ComputeMaskUniforms.cpp "hue 1 does not wrap to the red of hue 0" \
    'if (h == 1.0f)' 'if (h == 2.0f)'
# Since the uniform table, one setter line serves every two-component uniform (Center, Offset, Rotation).
mutation offset-swap render/DrawMask.cpp "two-component uniforms (Offset among them) with x and y swapped" \
    's.Set(field.name, (u.*field.vec2)[0], (u.*field.vec2)[1]);' 's.Set(field.name, (u.*field.vec2)[1], (u.*field.vec2)[0]);'
mutation uniform-member render/MaskUniformTable.h "Radius set from the Aspect member" \
    '{"Radius", &MaskUniforms::Radius},' '{"Radius", &MaskUniforms::Aspect},'
mutation uniform-misspelt render/MaskUniformTable.h "GlowColor set by a misspelt name (the GL ignores it)" \
    '{"GlowColor", &MaskUniforms::GlowColor},' '{"GlowColour", &MaskUniforms::GlowColor},'
mutation maxuv-height render/DrawMask.cpp "MaxUV ignores the hardware height" \
    'static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight)' '1.0f'
mutation profile-cache render/MaskRenderer.cpp "profile textures kept when only the height changed" \
    'width == gl.profiles.width && height == gl.profiles.height' 'width == gl.profiles.width'
mutation release-bounds render/MaskRenderer.cpp "the bounds texture is never deleted" \
    '    gl.boundsTexture.Delete();' '    // the bounds texture is kept'
mutation release-fbo render/MaskRenderer.cpp "the detection framebuffer is never deleted" \
    '    gl.detectFbo.Delete();' '    // the framebuffer is kept'
mutation release-quad-first render/MaskRenderer.cpp "the quad released before everything else" \
    "void MaskRenderer::ReleaseGLResources()$nl{$nl" "void MaskRenderer::ReleaseGLResources()$nl{$nl    gl.screenQuad.Delete();$nl"
mutation release-program-order render/MaskRenderer.cpp "profileX's program freed before the mask program" \
    "    gl.maskShader.FreeGLResources();$nl    gl.profileXShader.FreeGLResources();" \
    "    gl.profileXShader.FreeGLResources();$nl    gl.maskShader.FreeGLResources();"
mutation quad-release-order ffgl/FFGLScreenQuad.cpp "the quad's vertex array deleted before its buffer" \
    "    vertexBuffer.Delete();$nl    vertexArray.Delete();" "    vertexArray.Delete();$nl    vertexBuffer.Delete();"
mutation shader-release-order ffgl/FFGLShader.cpp "a program deleted before its shaders" \
    "    vertexShader.Delete();$nl    fragmentShader.Delete();$nl    program.Delete();" \
    "    program.Delete();$nl    vertexShader.Delete();$nl    fragmentShader.Delete();"
mutation creation-keeps-partial render/MaskRenderer.cpp "a failed creation keeps the programs made before the failure" \
    'ffglex::CommitOrDelete undo([this] { ReleaseGLResources(); });' 'ffglex::CommitOrDelete undo([] {});'
mutation owner-forgets ffgl/FFGLObjects.h "an owner that dies holding a name forgets it silently" \
    'detail::OwnerDiedHoldingName(Kind::kName, name);' '(void)name;'
mutation blend-restore render/FrameScope.cpp "detection does not switch blending back on" \
    'glEnablei(GL_BLEND, 0);' '(void)0;'
mutation scissor-off render/FrameScope.cpp "detection runs under the host's scissor" \
    'glDisablei(GL_SCISSOR_TEST, 0);' '(void)0;'
mutation fbo-restore-read render/FrameScope.cpp "the host's read framebuffer is not put back" \
    'glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFramebuffer));' '(void)lastReadFramebuffer;'
mutation detection-colour-mask render/FrameScope.cpp "detection writes under the host's colour-write mask" \
    'glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);' '(void)0;'
mutation default-sampler render/FrameScope.cpp "a host's sampler object left on unit 1" \
    'glBindSampler(row.index, static_cast<GLuint>(row.value));' \
    "if (row.index == 0)$nl            glBindSampler(row.index, static_cast<GLuint>(row.value));"
mutation default-stencil render/FrameScope.cpp "the frame scope leaves a host's stencil test on" \
    'glDisable(row.pname);' "if (row.pname != GL_STENCIL_TEST)$nl            glDisable(row.pname);"
mutation default-alpha-to-one render/FrameScope.cpp "the frame scope leaves a host's alpha-to-one switch on" \
    'glDisable(row.pname);' "if (row.pname != GL_SAMPLE_ALPHA_TO_ONE)$nl            glDisable(row.pname);"
mutation default-polygon-mode render/FrameScope.cpp "the frame scope leaves a host's line or point polygon mode" \
    'glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(row.value));' '(void)row;'
mutation default-clip-distances render/FrameScope.cpp "the frame scope switches off the first clip distance only" \
    'for (GLint i = 0; i < maxClipDistances; ++i)' 'for (GLint i = 0; i < 1 && i < maxClipDistances; ++i)'
mutation table-row-to-host render/FrameStateTable.h "the sample mask's row moved from the frame scope to the host's part" \
    "GL_SAMPLE_MASK, 0, GL_FALSE,$nl     StatePart::FrameScope, StateDecision::SetToDefault," \
    "GL_SAMPLE_MASK, 0, GL_FALSE,$nl     StatePart::Host, StateDecision::Untouched,"
mutation pass-texture-unbind render/FrameScope.cpp "a pass leaves its textures bound on their units" \
    "        glBindTexture(GL_TEXTURE_2D, 0);$nl        MakeUnit0Active();" "        MakeUnit0Active();"
mutation pass-vertex-array render/FrameScope.cpp "a pass leaves the quad's vertex array bound after its draw" \
    "    glDrawArrays(GL_TRIANGLES, 0, 6);$nl    glBindVertexArray(0);" "    glDrawArrays(GL_TRIANGLES, 0, 6);"
mutation unit-restore render/FrameScope.cpp "the active texture unit is not reset to 0" \
    "    glActiveTexture(GL_TEXTURE0);$nl    activeUnit = 0;" "    activeUnit = 0;"
mutation program-reset render/FrameScope.cpp "a pass leaves its program current" \
    "    glUseProgram(0);$nl}" "}"
mutation unpack-aside render/FrameScope.cpp "a host's pixel-unpack buffer stays bound while a texture is defined" \
    'glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);' '(void)0;'
mutation param-default ffgl/FFGLDispatcher.cpp "new instances do not get the registered defaults" \
    ': instance->SetFloatParameter(i, defaultValue);' ': instance->SetFloatParameter(i, 0.0f);'
mutation isf-range-ends isf/IsfParams.cpp "the ISF generator writes a range's maximum as both its ends" \
    'FloatLiteral(p.minValue)' 'FloatLiteral(p.maxValue)'
mutation isf-feathered-sides isf/IsfParams.cpp "the ISF generator writes each Edge Mode element the sides of the one before" \
    'side(kEdgeModeFeatheredSides[i])' 'side(kEdgeModeFeatheredSides[i - 1])'
mutation isf-option-rounding isf/glsl/mask_uniforms.glsl "the filter rounds an option value of x.5 down" \
    'return value - whole >= 0.5 ? int(whole) + 1 : int(whole);' 'return value - whole > 0.5 ? int(whole) + 1 : int(whole);'
mutation isf-nan-range isf/glsl/mask_uniforms.glsl "the filter passes a NaN through a range clamp" \
    'return isNan(value) ? range.x : clamp(value, range.x, range.y);' 'return clamp(value, range.x, range.y);'
mutation premultiply shaders/mask.frag "only the colour is scaled by the mask, not alpha" \
    'vec4 result = color * m;' 'vec4 result = vec4(color.rgb * m, color.a);'
mutation bounds-threshold shaders/bounds.frag "content threshold raised" \
    'const float kThreshold = 0.02;' 'const float kThreshold = 0.5;'

if ((list)); then
    for i in "${!ids[@]}"; do printf '%-22s %-34s %s\n' "${ids[$i]}" "${files[$i]}" "${descriptions[$i]}"; done
    exit 0
fi

# ---- the scratch copy ------------------------------------------------------------------------------
sha=$(git -C "$root" rev-parse --verify "$commit^{commit}")
if [[ ! -d $dir ]]; then
    git -C "$root" worktree add --detach "$dir" "$sha" >/dev/null
fi
cleanup() {
    if ((!keep)); then
        git -C "$root" worktree remove --force "$dir" >/dev/null 2>&1 || true
    fi
}
trap cleanup EXIT
git -C "$dir" checkout --quiet --detach "$sha"
git -C "$dir" reset --quiet --hard
build=$dir/build-fi
run() { nice -n "$niceness" "$@"; }

# Applies mutation $1 to its file; returns 1 when no FROM matches exactly once.
apply_mutation() {
    local i=$1 path=$dir/${files[$i]} content= pair from to rest count
    [[ -f $path ]] && content=$(<"$path")
    IFS=$'\x1e' read -r -d '' -a pairs <<<"${edits[$i]}" || true
    for pair in "${pairs[@]}"; do
        pair=${pair%$'\n'}
        from=${pair%%$'\x1f'*}
        to=${pair#*$'\x1f'}
        if [[ $from == @file ]]; then
            path=$dir/$to
            content=
            [[ -f $path ]] && content=$(<"$path")
            continue
        fi
        [[ -n $content ]] || continue
        rest=${content//"$from"/}
        count=$(((${#content} - ${#rest}) / ${#from}))
        if ((count == 1)); then
            printf '%s\n' "${content/"$from"/"$to"}" >"$path"
            return 0
        fi
    done
    return 1
}

if ((check)); then
    status=0
    for i in "${!ids[@]}"; do
        if apply_mutation "$i"; then
            echo "applies         ${ids[$i]}"
            git -C "$dir" diff -U0 | grep "^[-+][^-+]" | cut -c1-110
        else
            echo "not applicable  ${ids[$i]} (${files[$i]})"
            status=1
        fi
        git -C "$dir" checkout --quiet -- .
    done
    exit $status
fi

echo "== fault injection on $(git -C "$dir" log -1 --format='%h %s')"
read -r -a extra_cmake <<<"${CMAKE_ARGS:-}"
run cmake -S "$dir" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMIVALE_WERROR=OFF -DLUMIVALE_OWNER_CHECKS=ON "${extra_cmake[@]}" >/dev/null

# Runs the suite; prints the names of the failed tests, one a line.
failed_tests() {
    (cd "$build" && run ctest -j"$jobs" --timeout 300 "${extra_ctest[@]}" >"$build/fi-ctest.log" 2>&1) || true
    local failed=$build/Testing/Temporary/LastTestsFailed.log
    if grep -q '100% tests passed' "$build/fi-ctest.log"; then return; fi
    [[ -f $failed ]] && cut -d: -f2- "$failed"
}

started=$SECONDS
run cmake --build "$build" -j"$jobs" >"$build/fi-build.log" 2>&1 || { echo "baseline does not build" >&2; exit 1; }
mapfile -t baseline < <(failed_tests)
echo "== baseline built and tested in $((SECONDS - started)) s; failing already: ${baseline[*]:-none}"

is_baseline_failure() {
    local t
    for t in "${baseline[@]}"; do [[ $t == "$1" ]] && return 0; done
    return 1
}

results=()
caught=0 survived=0 skipped=0
for i in "${!ids[@]}"; do
    id=${ids[$i]}
    if [[ -n $only && ",$only," != *",$id,"* ]]; then continue; fi
    git -C "$dir" checkout --quiet -- .
    if ! apply_mutation "$i"; then
        results+=("| $id | ${descriptions[$i]} | not applicable (text not found in ${files[$i]}) |")
        skipped=$((skipped + 1))
        echo "-- $id: not applicable"
        continue
    fi
    if ! run cmake --build "$build" -j"$jobs" >"$build/fi-build.log" 2>&1; then
        results+=("| $id | ${descriptions[$i]} | does not build |")
        skipped=$((skipped + 1))
        echo "-- $id: does not build"
        continue
    fi
    catchers=()
    while IFS= read -r t; do
        [[ -n $t ]] && ! is_baseline_failure "$t" && catchers+=("$t")
    done < <(failed_tests)
    if ((${#catchers[@]})); then
        results+=("| $id | ${descriptions[$i]} | caught by ${catchers[*]} |")
        caught=$((caught + 1))
    else
        results+=("| $id | ${descriptions[$i]} | SURVIVED |")
        survived=$((survived + 1))
    fi
    last=${results[-1]% |}
    echo "-- $id: ${last##*| }"
done
git -C "$dir" checkout --quiet -- .
# Leave the build matching the commit again, for a reuse with --keep.
run cmake --build "$build" -j"$jobs" >"$build/fi-build.log" 2>&1 || true

echo
echo "Fault injection on $(git -C "$dir" log -1 --format='%h %s'):"
echo "| mutation | what it models | result |"
echo "|---|---|---|"
printf '%s\n' "${results[@]}"
echo
echo "caught $caught, survived $survived, not run $skipped; took $((SECONDS - started)) s"
