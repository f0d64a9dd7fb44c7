# Debug sections are written compressed (zstd) where the assembler and the
# linker can: with plain debug sections a build tree whose test executables
# each link the whole application statically grows to about 8 GB, more than
# some build machines have free. gdb reads the compressed sections as they are.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  check_cxx_compiler_flag("-Wa,--compress-debug-sections=zstd" ZV_AS_COMPRESSES_ZSTD)
  check_linker_flag(CXX "-Wl,--compress-debug-sections=zstd" ZV_LD_COMPRESSES_ZSTD)
  if(ZV_AS_COMPRESSES_ZSTD)
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Wa,--compress-debug-sections=zstd>")
  endif()
  if(ZV_LD_COMPRESSES_ZSTD)
    add_link_options("-Wl,--compress-debug-sections=zstd")
  endif()
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang 14's own assembler knows zlib only
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-gz>")
  add_link_options("-gz")
endif()
