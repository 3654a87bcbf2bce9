#include "comum/erro.h"
