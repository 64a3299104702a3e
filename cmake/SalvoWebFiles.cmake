# Run as a script (cmake -P) once the site's folder holds everything: writes salvo-files.json,
# the page's files with their sizes and the site's version, and salvo-sw.js, the service worker
# with the same version and names in it. The version is a hash of every file, so a site that
# changes at all brings a new worker, and the browser keeps the new files.
# Variables: SITE (the folder), TEMPLATE (web/salvo-sw.js.in).
set(page_files index.html salvo.css salvo-page.js salvo-storage.js salvo-data.js salvo.js
               salvo.wasm salvo.data salvo.webmanifest icon-192.png icon-512.png)
set(later_files salvo-replay-worker.js salvo-headless.js salvo-headless.wasm)

set(hashes "")
set(sizes "")
set(quoted_page "")
set(quoted_later "")
foreach(name ${page_files} ${later_files})
    if(NOT EXISTS ${SITE}/${name})
        message(FATAL_ERROR "the site has no ${name}")
    endif()
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND hashes "${name} ${hash}\n")
endforeach()
foreach(name ${page_files})
    file(SIZE ${SITE}/${name} size)
    list(APPEND sizes "\"${name}\": ${size}")
    list(APPEND quoted_page "'${name}'")
endforeach()
foreach(name ${later_files})
    list(APPEND quoted_later "'${name}'")
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 SALVO_SITE_VERSION)
list(JOIN sizes ",\n    " sizes)
list(JOIN quoted_page ", " SALVO_PAGE_FILES)
list(JOIN quoted_later ", " SALVO_LATER_FILES)

file(WRITE ${SITE}/salvo-files.json
     "{\n  \"version\": \"${SALVO_SITE_VERSION}\",\n  \"files\": {\n    ${sizes}\n  }\n}\n")
configure_file(${TEMPLATE} ${SITE}/salvo-sw.js @ONLY)

# A gzip copy beside each file worth compressing (pictures are compressed already): salvo-server
# --site sends it to a browser that takes gzip. gzip gives the copy its file's time, and the
# server sends no copy older than its file.
foreach(name ${page_files} ${later_files} salvo-files.json salvo-sw.js)
    if(name MATCHES "\\.png$")
        continue()
    endif()
    execute_process(COMMAND gzip -9 -n -k -f ${SITE}/${name} RESULT_VARIABLE zipped)
    if(NOT zipped EQUAL 0)
        message(FATAL_ERROR "cannot gzip ${SITE}/${name}")
    endif()
endforeach()
