# Include paths that follow the layers. Sources name our headers by folder ("ffgl/FFGLPlugin.h",
# "render/MaskRenderer.h"). Exporting the repository root would let any target include any folder;
# instead each layer exports a folder of its own in the build tree that holds a single link to the
# layer's sources. A target therefore sees "render/..." only when it links the render layer, and the
# compiler refuses an include from a layer the target does not link.
#
# lumivale_layer_headers(<target> <folder>): whoever links <target> may include "<folder>/X.h".
function(lumivale_layer_headers target folder)
    set(root ${PROJECT_BINARY_DIR}/layer-headers/${folder})
    set(link ${root}/${folder})
    unset(current)
    if(IS_SYMLINK ${link})
        file(READ_SYMLINK ${link} current)
    endif()
    if(NOT current STREQUAL ${PROJECT_SOURCE_DIR}/${folder})
        file(REMOVE ${link})
        file(MAKE_DIRECTORY ${root})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${link} RESULT failed SYMBOLIC)
        if(failed)
            # Where links cannot be made (Windows without the privilege), fall back to the repository
            # root; the layering test still holds every include to the rules.
            message(STATUS "${target}: no link for ${folder}/ (${failed}), exporting the source root")
            set(root ${PROJECT_SOURCE_DIR})
        endif()
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${root})
    else()
        target_include_directories(${target} PUBLIC ${root})
    endif()
endfunction()
