#include "high/B.h"
