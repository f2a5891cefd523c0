# Runs the command-line host where it must fail. LAUNCHER (empty, or a cross build's runner)
# starts the host.
#   - SCENARIO has a step that cannot run: exit 1 and the failed step reported; its plate
#     holding control characters reaches the text escaped and the JSON as valid JSON.
#   - Bad command lines (SIMULATION is a simulation file): exit 2 and one line saying what
#     is wrong, never a password; the "--name=value" form, and a URL's user information
#     kept out of the device id. Bad simulation files: exit 2 and the path of what is
#     wrong with what it may be. A scenario whose camera ends unable to deliver: exit 1
#     and what it cannot do.
#   - Standard output that cannot be written: exit 1 and a line saying so.
string(ASCII 27 escape)
foreach(format text json)
    set(option "")
    if(format STREQUAL "json")
        set(option --json)
    endif()
    execute_process(
        COMMAND ${LAUNCHER} ${HOST} ${option} --log korvane_host_failing.log ${SCENARIO}
        OUTPUT_VARIABLE output
        RESULT_VARIABLE result)
    if(NOT result EQUAL 1)
        message(FATAL_ERROR "korvane_host exited with ${result}, expected 1:\n${output}")
    endif()
    if(NOT output MATCHES "ERROR in frames: the camera is not connected|\"message\": \"the camera is not connected\", \"step\": \"frames\"")
        message(FATAL_ERROR "the failed step is not reported:\n${output}")
    endif()
    if(output MATCHES "${escape}" OR NOT output MATCHES "Number=\\\\x1b\\[2J\\\\u009b0m\\\\\\\\,|\"Number\": \"\\\\u001b\\[2J\\\\u009b0m\\\\\\\\\"")
        message(FATAL_ERROR "the plate is not escaped in the ${format} output:\n${output}")
    endif()
endforeach()
string(REGEX MATCH "{[^\n]*\"kind\": \"object\"[^\n]*}" object "${output}")
string(JSON plate ERROR_VARIABLE error GET "${object}" attributes Number)
if(error OR NOT plate MATCHES "^${escape}\\[2J")
    message(FATAL_ERROR "the object is not valid JSON holding the plate (${error}):\n${object}")
endif()

set(camera "--camera,http://admin:hunter2@10.0.0.1:8000/,--login,admin")
# SIMULATION with one text replaced by another | what the refusal says
file(READ ${SIMULATION} good)
set(bad_files
    "\"activity\"|\"activty\"|activty: unknown member \\(known here: activity, cameras, lengthMs\\)"
    "\"port\": 8000|\"port\": \"eighty\"|cameras\\[0\\].port: \"eighty\" is not a whole number from 1 to 65535"
    "\"everyMs\": 150, \"objects\": {\"faces|\"everyMs\": 0, \"objects\": {\"faces|activity\\[1\\].everyMs: 0 is not a whole number from 1 to 86400000"
    "\"gender\": 1}|\"gendre\": 1}|activity\\[1\\].objects.faces\\[0\\].gendre: unknown member"
    "\"atMs\": 400,|\"everyMs\": 400,|activity\\[4\\].awayMs: an outage is a timed entry: it needs \"atMs\""
    "\"reboot\": false|\"reboot\": 0|activity\\[4\\].reboot: 0 is not true or false")
set(bad_cases "")
foreach(bad IN LISTS bad_files)
    string(REPLACE "|" ";" bad "${bad}")
    list(GET bad 0 replaced)
    list(GET bad 1 by)
    list(GET bad 2 refusal)
    list(LENGTH bad_cases n)
    string(REPLACE "${replaced}" "${by}" text "${good}")
    file(WRITE bad_simulation_${n}.json "${text}")
    list(APPEND bad_cases "--simulate,bad_simulation_${n}.json,--seconds,1|2|bad_simulation_${n}.json: ${refusal}|^$")
endforeach()
file(WRITE unable_camera.json [[{
    "cameras": [{"name": "yard", "address": "10.0.0.2", "channelCount": 4,
                 "channels": [{"number": 2}], "device": {"channel": 2}}],
    "steps": [{"atMs": 0, "do": "connect", "camera": "yard"},
              {"atMs": 10, "do": "frames", "camera": "yard", "count": 2}]}]])
# arguments ("," between them) | exit | what standard error says | what standard output shows
set(cases
    "--simulate,${SIMULATION},--seconds|2|^korvane_host: --seconds needs a value\n|^$"
    "--simulate,${SIMULATION},--seconds,--json|2|--seconds needs a value|^$"
    "--simulate=${SIMULATION},--fps=0|2|Bad value for --fps: 0 \\(a whole number from 1 to 1000\\)|^$"
    "--simulate,${SIMULATION},--speed,1001|2|--speed: 1001 \\(a whole number from 1 to 1000\\)|^$"
    "${camera},--password,x,--channel,-1|2|--channel: -1 \\(a whole number from 0 to 65535\\)|^$"
    "${camera},--password,--id,lobby|2|--password needs a value, and another option follows|^$"
    "${camera},--password,-hunter2|2|--password needs a value|^$"
    "${camera},--password,x,--password-file,watch_password.txt|2|The camera http://10.0.0.1:8000/ has two passwords \\(--password and --password-file\\)|^$"
    "${camera}|2|The camera http://10.0.0.1:8000/ needs --login and --password|^$"
    "--plugin,missing_plugin.so|2|--plugin missing_plugin.so: no such file|^$"
    "--json=yes|2|--json takes no value|^$"
    "--simulate=${SIMULATION},--camera=http://admin:hunter2@10.0.0.9:8000/,--login=admin,--password=-x,--seconds=1|1|^$|10\\.0\\.0\\.9 +connected"
    "unable_camera.json|1|^$|summary FAILED: yard: the smart-rule capabilities could not be read"
    ${bad_cases})
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" case "${case}")
    list(POP_BACK case expected_output expected_error expected_exit)
    string(REPLACE "," ";" case "${case}")
    execute_process(COMMAND ${LAUNCHER} ${HOST} ${case} --log korvane_host_bad_input.log
        OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
    string(REPLACE "\r\n" "\n" errors "${errors}")
    if(NOT result EQUAL expected_exit OR NOT errors MATCHES "${expected_error}"
       OR errors MATCHES "hunter2" OR NOT output MATCHES "${expected_output}")
        message(FATAL_ERROR "korvane_host ${case}: exit ${result}, expected ${expected_exit}:\n"
            "${errors}${output}")
    endif()
endforeach()

if(EXISTS /dev/full)
    execute_process(COMMAND ${LAUNCHER} ${HOST} --log korvane_host_full.log
        OUTPUT_FILE /dev/full ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 1 OR NOT errors MATCHES "^korvane_host: cannot write the standard output")
        message(FATAL_ERROR "output to a full disk: exit ${result}, expected 1:\n${errors}")
    endif()
endif()
