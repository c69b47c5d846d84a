cmake_minimum_required(VERSION 3.25)
# Checks the Windows program as players download it: under 3 MB, and importing
# only DLLs that every Windows has. Run with -DPROGRAM=... -DOBJDUMP=...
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
