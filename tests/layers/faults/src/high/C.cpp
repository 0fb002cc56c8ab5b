#include "low/ui/W.h"
