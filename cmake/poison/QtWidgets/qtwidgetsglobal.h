#error "norrvik_core must not use Qt Widgets: move this code into a ui/ folder"
