# The include roots of the three layers, shared by the native and the web
# build: the stand-in PC (src/pc/), the editor that runs on it (every other
# folder of src/ but hosts/) and the hosts that present the PC (src/hosts/).
# A layer's include root is a folder of links to the source folders it may
# use, so that an upward include does not build.
#   mmedit_layer_roots(SOURCE_ROOT ROOT_OUT) sets MMEDIT_EDITOR_FOLDERS and
#   makes ROOT_OUT/pc and ROOT_OUT/editor.
function(mmedit_layer_roots source_root layer_root)
  file(GLOB entries LIST_DIRECTORIES true RELATIVE ${source_root}/src CONFIGURE_DEPENDS
       ${source_root}/src/*)
  set(editor_folders)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${source_root}/src/${entry} AND NOT entry STREQUAL "pc"
       AND NOT entry STREQUAL "hosts")
      list(APPEND editor_folders ${entry})
    endif()
  endforeach()
  foreach(layer_and_folders "pc:pc" "editor:pc;${editor_folders}")
    string(REPLACE ":" ";" parts "${layer_and_folders}")
    list(POP_FRONT parts layer)
    file(MAKE_DIRECTORY ${layer_root}/${layer})
    foreach(folder ${parts})
      if(NOT EXISTS ${layer_root}/${layer}/${folder})
        file(CREATE_LINK ${source_root}/src/${folder} ${layer_root}/${layer}/${folder} SYMBOLIC)
      endif()
    endforeach()
  endforeach()
  set(MMEDIT_EDITOR_FOLDERS ${editor_folders} PARENT_SCOPE)
endfunction()
