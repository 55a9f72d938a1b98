# The Windows resources of a program: its version information, taken from the
# project's version and LICENSE's copyright line, and the application manifest
# apps/program.manifest, filled in with the program's name and version.

# gapfind_add_resources(program description): compiles apps/program.rc.in,
# filled in for `program` with the file description `description`, into the
# program.
function(gapfind_add_resources program description)
  # VERSIONINFO wants four numbers; parts the project's version leaves out
  # are 0.
  set(numbers "")
  foreach(part MAJOR MINOR PATCH TWEAK)
    set(number "${PROJECT_VERSION_${part}}")
    if(number STREQUAL "")
      set(number 0)
    endif()
    list(APPEND numbers ${number})
  endforeach()
  list(JOIN numbers "," version_numbers)
  list(JOIN numbers "." manifest_version)
  set(company "${gapfind_holders}")
  set(copyright "${gapfind_copyright}")

  set(manifest "${PROJECT_BINARY_DIR}/apps/${program}.manifest")
  set(rc "${PROJECT_BINARY_DIR}/apps/${program}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/apps/program.manifest" "${manifest}"
    @ONLY)
  configure_file("${PROJECT_SOURCE_DIR}/apps/program.rc.in" "${rc}" @ONLY)
  target_sources(${program} PRIVATE "${rc}")
  # The resource compiler reads the manifest, which no dependency scan sees.
  set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${manifest}")
  if(MINGW)
    # No link time in the header: two links of the same objects give the
    # same bytes (the .deb's and the zip's reproducibility).
    target_link_options(${program} PRIVATE -Wl,--no-insert-timestamp)
  endif()
  if(MSVC)
    # The manifest is the resource's; the linker would embed one of its own.
    target_link_options(${program} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
