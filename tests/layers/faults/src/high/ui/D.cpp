#include "../B.h"
