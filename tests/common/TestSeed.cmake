# Writes the order seed of a test run to SEED_FILE: cmake -DSEED_FILE=<file> -P TestSeed.cmake
# A seed is a number from 1 to 99999, as gtest takes it.
string(RANDOM LENGTH 5 ALPHABET 123456789 seed)
file(WRITE ${SEED_FILE} "${seed}\n")
message("Test order seed of this run: ${seed}")
