# fish completion for trovask-cli
# SPDX-License-Identifier: MIT

complete -c trovask-cli -s i -l ignore-case -d 'Ignore the case of the letters a-z'
complete -c trovask-cli -s n -l line-numbers -d 'List line numbers'
complete -c trovask-cli -s r -l subfolders -d 'Search all subfolders too'
complete -c trovask-cli -l in-order -d 'The strings must stand in the given order'
complete -c trovask-cli -l or -d 'Any one of the strings is enough'
complete -c trovask-cli -s w -l whole-words -d 'Whole words only'
complete -c trovask-cli -s l -l names-only -d 'List file names only'
complete -c trovask-cli -s A -l after-context -x -d 'List N lines after each match'
complete -c trovask-cli -s B -l before-context -x -d 'List N lines before each match'
complete -c trovask-cli -s C -l context -x -d 'List N lines before and after each match'
complete -c trovask-cli -s c -l count -d 'A count of matching lines per file'
complete -c trovask-cli -s q -l quiet -l silent -d 'Print nothing; end at the first match'
complete -c trovask-cli -s m -l max-count -x -d 'At most N matching lines per file'
complete -c trovask-cli -s v -l invert-match -d 'List the lines that do not match'
complete -c trovask-cli -l direct-order -d 'With --in-order: the strings follow each other directly'
complete -c trovask-cli -l ignore-at -d "Skip folders whose path holds '@'"
complete -c trovask-cli -s j -l threads -x -a '(seq 1 (nproc))' -d 'Search with N threads'
complete -c trovask-cli -l cancel-on-error -d 'Stop at the first file error'
complete -c trovask-cli -l format -x -a 'listing\t"The window\'s listing" grep\t"PATH:TEXT lines" json\t"JSON Lines"' -d 'Output format'
complete -c trovask-cli -s 0 -l null -d 'A NUL byte after each path (grep format)'
complete -c trovask-cli -l color -l colour -f -a 'auto always never' -d 'Colour the grep format: auto, always or never'
complete -c trovask-cli -l data -d "End with the longest line's length"
complete -c trovask-cli -l verbose -d 'Write every status text to stderr'
complete -c trovask-cli -s h -l help -d 'Show the help'
complete -c trovask-cli -l version -d 'Show the version'
