/*
 * Resolves the desktop library beside the program, loads it and calls its entry function once,
 * during construction, keeping the result.
 */
#include "host/desktop_library.h"

namespace vex {

std::string DefaultDesktopFileName() { return LibraryBesideProgram("libvexdesktop.so"); }

TDesktopLibrary::TDesktopLibrary(const std::string& fileName)
    : FLibrary(fileName, "desktop library"), FDesktop(FLibrary.Entry<TDesktopOpenProc>(kDesktopEntryName)()) {}

}  // namespace vex
