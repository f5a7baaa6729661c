// Includes an operating-system header.
#include <unistd.h>
