#include "engine/convert.h"
