# The browser build's site: the program as sixbit.js and sixbit.wasm, the
# asset pack of a native build as one gzip-compressed file system image
# (sixbit.data.gz, unpacked by the page before the program starts), and our
# own page from web/. Every file lands in SIXBIT_WEB_SITE, ready to be served
# as static files.
set(SIXBIT_WEB_DATA "" CACHE PATH "The asset pack to preload (a native build's data folder)")
set(SIXBIT_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and its files are written")
if(NOT EXISTS "${SIXBIT_WEB_DATA}/gfx/border.chk" OR NOT EXISTS "${SIXBIT_WEB_DATA}/sound/sound.raw")
  message(FATAL_ERROR "SIXBIT_WEB_DATA must name a generated asset pack (build/data after "
                      "'cmake --build build --target assets'); it is '${SIXBIT_WEB_DATA}'")
endif()

add_library(sixbit_platform_web STATIC platform/web/web_platform.cpp platform/web/web_inspector.cpp)
target_link_libraries(sixbit_platform_web PUBLIC sixbit_platform_web_rules sixbit_platform_posix sixbit_platform_overlay
                      sixbit_platform_inspector)
add_executable(sixbit-web app/main_web.cpp)
target_link_libraries(sixbit-web PRIVATE sixbit_app sixbit_platform_web)

set(stage ${CMAKE_CURRENT_BINARY_DIR}/web_stage)
set_target_properties(sixbit-web PROPERTIES OUTPUT_NAME sixbit SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${stage})
# The page calls main at its start button, with its own command line (the
# browser tests also remove a data file through FS_unlink to see a fatal
# error on the page), hands key presses over with ccall and reads the scene
# names with UTF8ToString; the asset pack sits at the root of the file system,
# which the page names with --data /.
target_link_options(sixbit-web PRIVATE
  -sENVIRONMENT=web
  -sINVOKE_RUN=0
  -sEXPORTED_RUNTIME_METHODS=callMain,FS_unlink,ccall,UTF8ToString
  -sINITIAL_MEMORY=64MB
  -sALLOW_MEMORY_GROWTH=1
  "SHELL:--preload-file ${SIXBIT_WEB_DATA}/gfx@/gfx"
  "SHELL:--preload-file ${SIXBIT_WEB_DATA}/sound@/sound")
file(GLOB_RECURSE web_data_files ${SIXBIT_WEB_DATA}/gfx/* ${SIXBIT_WEB_DATA}/sound/*)
set_property(TARGET sixbit-web APPEND PROPERTY LINK_DEPENDS ${web_data_files})

set(site_files)
foreach(page_file index.html page.js inspector.js)
  add_custom_command(OUTPUT ${SIXBIT_WEB_SITE}/${page_file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${page_file} ${SIXBIT_WEB_SITE}/${page_file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${page_file})
  list(APPEND site_files ${SIXBIT_WEB_SITE}/${page_file})
endforeach()
add_custom_command(OUTPUT ${SIXBIT_WEB_SITE}/sixbit.js ${SIXBIT_WEB_SITE}/sixbit.wasm ${SIXBIT_WEB_SITE}/sixbit.data.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SIXBIT_WEB_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${stage}/sixbit.js ${stage}/sixbit.wasm ${SIXBIT_WEB_SITE}
  COMMAND sh -c "gzip -9 -n -c \"$1\" > \"$2\"" gzip ${stage}/sixbit.data ${SIXBIT_WEB_SITE}/sixbit.data.gz
  DEPENDS sixbit-web
  VERBATIM)
list(APPEND site_files ${SIXBIT_WEB_SITE}/sixbit.js ${SIXBIT_WEB_SITE}/sixbit.wasm ${SIXBIT_WEB_SITE}/sixbit.data.gz)
add_custom_target(web-site ALL DEPENDS ${site_files})
