#include "topology_fixture.h"
