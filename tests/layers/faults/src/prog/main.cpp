#include "high/ui/D.h"
