# OpenGL loading: GLEW on every platform. On Linux the context comes from EGL (surfaceless Mesa);
# Debian's GLEW is built for GLX, which we tolerate at start-up (see ffgl/FFGLGlew.cpp).
if(WIN32)
    # The plug-in must load with nothing beside it, so GLEW goes in statically: GLEW's own CMake package
    # (glew-config.cmake, as our mingw cross build installs it) or, with MSVC, any GLEW that
    # find_package finds, e.g. a glew32s.lib under CMAKE_PREFIX_PATH.
    find_package(OpenGL REQUIRED)
    if(NOT TARGET GLEW::GLEW)
        if(NOT DEFINED GLEW_USE_STATIC_LIBS)
            set(GLEW_USE_STATIC_LIBS ON)
        endif()
        find_package(GLEW REQUIRED)
        if(GLEW_USE_STATIC_LIBS)
            # FindGLEW's own static target lacks GLEW_STATIC; GLEW's package has it (a repeat is
            # harmless).
            set_property(TARGET GLEW::GLEW APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS
                                                           GLEW_STATIC GLEW_NO_GLU)
        endif()
    endif()
    set(LUMIVALE_GL_LIBS GLEW::GLEW OpenGL::GL)
    # The host's WGL context needs a window and a pixel format: user32 and gdi32.
    set(LUMIVALE_CONTEXT_LIBS OpenGL::GL user32 gdi32)
else()
    find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
    find_package(GLEW REQUIRED)
    set(LUMIVALE_GL_LIBS GLEW::GLEW OpenGL::OpenGL)
    set(LUMIVALE_CONTEXT_LIBS OpenGL::EGL ${CMAKE_DL_LIBS})
endif()
