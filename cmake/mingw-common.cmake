# Debian's mingw-w64 cross compilers, the posix thread model (std::thread-free code works with either).
set(CMAKE_C_COMPILER   ${FENU_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FENU_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${FENU_MINGW_TRIPLE}-windres)
set(FENU_WIDL          ${FENU_MINGW_TRIPLE}-widl)
set(CMAKE_FIND_ROOT_PATH /usr/${FENU_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
