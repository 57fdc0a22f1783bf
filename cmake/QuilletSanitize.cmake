# The sanitizers of the sanitizer build (QUILLET_SANITIZE=ON) and of the fuzz
# targets: AddressSanitizer (with its leak check) and UndefinedBehaviorSanitizer,
# every finding fatal.
#
# Of UBSan's floating-point checks, float-cast-overflow is on: a double
# outside an integer's range converted to that integer (a day count of a
# date, a row number) is undefined behaviour that no flag reports.
# float-divide-by-zero stays off on purpose: the core computes in IEEE
# arithmetic and turns an overflow, a division by zero or an invalid
# operation into EMathError from the floating-point status flags, so a
# division by zero is a defined, detected event here, not a fault of the code.
set(QUILLET_SANITIZER_FLAGS
    -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
