// The library holds the health record's modules; its rows are plain values (rows.h).
#include "eprescription/healthrecord/core/rows.h"
