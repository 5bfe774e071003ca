# Debian packages.
