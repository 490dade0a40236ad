#include "geometry_server_test.h"
