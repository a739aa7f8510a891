#pragma once
#include "app/tform58.h"
