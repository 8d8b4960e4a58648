# The layer table (cmake/layers.txt), read once at configure time. For every folder F of the table:
#     KESTRANE_LAYERS                 the folders, lowest first
#     KESTRANE_LAYER_TARGET_<F>       its CMake target, if the table names one
#     KESTRANE_LAYER_USES_<F>         what its line names (folders, Qt, QtWidgets)
# with F spelled as in the table (kscore/lib). The include-direction test reads the same file.
set(KESTRANE_LAYER_TABLE ${PROJECT_SOURCE_DIR}/cmake/layers.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KESTRANE_LAYER_TABLE})

set(KESTRANE_LAYERS)
file(STRINGS ${KESTRANE_LAYER_TABLE} layer_lines)
foreach(line IN LISTS layer_lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
        continue()
    endif()
    if(NOT line MATCHES "^([A-Za-z0-9_./-]+)[ \t]*(=[ \t]*([^ \t:]+)[ \t]*)?:(.*)$")
        message(FATAL_ERROR "${KESTRANE_LAYER_TABLE}: not a layer line: ${line}")
    endif()
    set(layer_folder ${CMAKE_MATCH_1})
    set(layer_target ${CMAKE_MATCH_3})
    string(STRIP "${CMAKE_MATCH_4}" layer_uses)
    separate_arguments(layer_uses UNIX_COMMAND "${layer_uses}")
    list(APPEND KESTRANE_LAYERS ${layer_folder})
    set(KESTRANE_LAYER_TARGET_${layer_folder} ${layer_target})
    set(KESTRANE_LAYER_USES_${layer_folder} ${layer_uses})
endforeach()

# The targets a folder's target links for what its line names: the other folders' targets (those
# that exist) and the Qt libraries.
function(kestrane_layer_links folder out)
    set(links)
    foreach(used IN LISTS KESTRANE_LAYER_USES_${folder})
        if(used STREQUAL "Qt")
            list(APPEND links Qt6::Core Qt6::Gui)
        elseif(used STREQUAL "QtWidgets")
            list(APPEND links Qt6::Widgets)
        elseif(KESTRANE_LAYER_TARGET_${used} AND TARGET ${KESTRANE_LAYER_TARGET_${used}})
            list(APPEND links ${KESTRANE_LAYER_TARGET_${used}})
        elseif(NOT KESTRANE_LAYER_TARGET_${used})
            # A header-only folder (platform/com, zaf/interfaces): what it names in turn.
            kestrane_layer_links(${used} below)
            list(APPEND links ${below})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    set(${out} ${links} PARENT_SCOPE)
endfunction()
