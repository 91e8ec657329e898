/*
 * Passes the command line to runKivora and returns its exit status.
 */
#include "run_kivora.h"

int main(int argc, char *argv[])
{
    return runKivora(argc, argv);
}
