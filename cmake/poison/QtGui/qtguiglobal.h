#error "norrvik_core must not use Qt GUI: move this code into a ui/ folder"
