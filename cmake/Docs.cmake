# API reference (Doxygen).
