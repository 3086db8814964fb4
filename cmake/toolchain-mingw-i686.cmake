# 32-bit Windows, as the deliverables ship; no instruction beyond the i686
# (Pentium Pro/II) set.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(MINGW_TRIPLE i686-w64-mingw32)
if(NOT MINGW_THREADS)
  set(MINGW_THREADS posix)
endif()
set(CMAKE_C_FLAGS_INIT "-march=i686")
set(CMAKE_CXX_FLAGS_INIT "-march=i686")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
