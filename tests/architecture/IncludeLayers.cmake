# Fails when a folder of src/ includes a header of a folder above it.
#
#   cmake -DSOURCE_DIR=<a tree with src/> -P IncludeLayers.cmake
#
# The folders, from the bottom up: each may include its own headers and those
# of the folders before it, never one after it. A folder is the longest entry
# of this list its path starts with, so "viewer/render" sits above "viewer"
# and "app/windows" above "app/logic". A new folder must be placed here before
# it builds in the suite.
set(VELQUOR_LAYERS
    base
    precrash
    common
    settings
    tools/text
    tools/conversions
    solver
    formulas
    uncertainty
    plots
    timedistance
    timedistance/render
    catalogue
    catalogue/pictures
    calcfile
    signing
    worked
    case
    verify
    viewer/bitmap
    viewer
    viewer/render
    report
    report/render
    viewerwindow
    tools/friction
    tools/formulacreator
    app/logic
    app/ranges
    app/windows
    app
    cli
    cli/drawing
)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "give -DSOURCE_DIR=<the tree that holds src/>")
endif()

# The layer of a path under src/ (a file's, or an included header's), or -1.
function(layer_of path out_index out_name)
    set(best -1)
    set(best_name "")
    set(best_length 0)
    set(index 0)
    foreach(layer IN LISTS VELQUOR_LAYERS)
        string(LENGTH "${layer}" length)
        string(FIND "${path}" "${layer}/" at)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${index})
            set(best_name ${layer})
            set(best_length ${length})
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    set(${out_index} ${best} PARENT_SCOPE)
    set(${out_name} ${best_name} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src"
    "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(faults "")
foreach(source IN LISTS sources)
    layer_of("${source}" own own_name)
    if(own EQUAL -1)
        string(APPEND faults "  ${source} lies in a folder that is not in the list of layers\n")
        continue()
    endif()
    file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        if(NOT header MATCHES "/")
            continue() # a header beside the file, or a generated one (ui_*, moc)
        endif()
        layer_of("${header}" used used_name)
        if(used EQUAL -1)
            if(EXISTS "${SOURCE_DIR}/src/${header}")
                string(APPEND faults "  ${source} includes ${header}, in a folder not in the list of layers\n")
            endif()
            continue() # not one of ours (a library's own path)
        endif()
        if(used GREATER own)
            string(APPEND faults "  ${source} (${own_name}) includes ${header} (${used_name}, above it)\n")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes that run up the layers:\n${faults}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files, every include runs down the layers")
