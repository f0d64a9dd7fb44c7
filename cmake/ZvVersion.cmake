# The application's version: the one place it is set. It drives the project
# version, the version text compiled into the program (zv::build::appVersion,
# shown in the screens and compared with releases) and the Windows version
# resource (FILEVERSION 1,0,10,11, text "1.0.10+11"); both build trees read it.
set(ZV_APP_VERSION "1.0.10")
# The Windows build number, the fourth part of the resource's version.
set(ZV_BUILD_NUMBER 11)
