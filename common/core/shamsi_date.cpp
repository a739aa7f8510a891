#include "common/core/shamsi_date.h"
