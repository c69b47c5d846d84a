cmake_minimum_required(VERSION 3.25)
# Checks the Windows program as players download it: under 3 MB, importing
# only DLLs that every Windows has, and holding its icon, its pictures, its
# version and its manifest. Run with -DPROGRAM=... -DOBJDUMP=... -DWINDRES=...
# -DPICTURES=name;... -DVERSION=...
set(kLargestBytes 3145728)
set(kWindowsOwnDlls advapi32 comctl32 gdi32 kernel32 msvcrt ole32 oleaut32 shell32 user32
                    windowscodecs winmm)

file(SIZE "${PROGRAM}" bytes)
if(bytes GREATER_EQUAL kLargestBytes)
    message(FATAL_ERROR "${PROGRAM} is ${bytes} bytes, not under 3 MB")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
    message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
foreach(import IN LISTS imports)
    string(REGEX REPLACE "DLL Name: ([^.]+)\\.[dD][lL][lL].*" "\\1" dll "${import}")
    string(TOLOWER "${dll}" dll)
    if(NOT dll IN_LIST kWindowsOwnDlls)
        message(FATAL_ERROR "${PROGRAM} needs ${dll}.dll, which Windows does not bring")
    endif()
    list(APPEND found ${dll})
endforeach()
message(STATUS "${PROGRAM}: ${bytes} bytes, imports ${found}")

# Its resources, as windres reads them back out of the program.
execute_process(COMMAND "${WINDRES}" -i "${PROGRAM}" -O rc OUTPUT_VARIABLE resources
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${WINDRES} could not read the resources of ${PROGRAM}")
endif()
string(REGEX REPLACE "[ \t]+" " " resources "${resources}")
# The icon Explorer shows on the file and the window takes: the first icon
# group, with two 256-colour pictures of 16 and 32 pixels. Each picture starts
# with its BITMAPINFOHEADER: 40 bytes long, the width, twice the height (the
# mask is counted in), one plane and 8 bits a pixel.
if(NOT resources MATCHES "1 14 /\\* RT_GROUP_ICON \\*/")
    message(FATAL_ERROR "${PROGRAM} has no icon group 1")
endif()
foreach(size 16 32)
    math(EXPR width "${size}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR height "2 * ${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(REPLACE "0x" "" width "${width}")
    string(REPLACE "0x" "" height "${height}")
    if(NOT resources MATCHES "RT_ICON \\*/\nBEGIN\n 0x28L , 0x${width}L , 0x${height}L , 0x80001L")
        message(FATAL_ERROR "${PROGRAM}'s icon has no 256-colour picture of ${size} x ${size}")
    endif()
endforeach()
foreach(picture IN LISTS PICTURES)
    string(TOUPPER "${picture}" name)
    if(NOT resources MATCHES "\"${name}\" RCDATA")
        message(FATAL_ERROR "${PROGRAM} does not hold the picture ${picture}")
    endif()
endforeach()
if(NOT resources MATCHES "VALUE \"FileVersion\", \"${VERSION}\"")
    message(FATAL_ERROR "${PROGRAM} has no version resource for ${VERSION}")
endif()
if(NOT resources MATCHES "1 24 /\\* RT_MANIFEST \\*/")
    message(FATAL_ERROR "${PROGRAM} has no manifest")
endif()
file(STRINGS "${PROGRAM}" awareness REGEX "<dpiAwareness[^>]*>PerMonitorV2")
if(NOT awareness)
    message(FATAL_ERROR "${PROGRAM}'s manifest does not ask for per-monitor DPI")
endif()
message(STATUS "${PROGRAM}: icon 16 and 32, pictures ${PICTURES}, version ${VERSION}, manifest")
