# Turns one GLSL file into a C++ source holding its text as a string constant, byte for byte.
# Invoked as: cmake -DINPUT=file.glsl -DOUTPUT=file.cpp -DSYMBOL=kName -P EmbedShader.cmake
file(READ "${INPUT}" text)
string(FIND "${text}" ")glsl\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw-string delimiter )glsl\"")
endif()
file(WRITE "${OUTPUT}.tmp"
    "// Generated from ${INPUT}; edit the GLSL file, not this one.\n"
    "#include \"ShaderSources.h\"\n"
    "namespace lumivale::shaders\n{\n"
    "extern const char* const ${SYMBOL} = R\"glsl(${text})glsl\";\n"
    "}\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
