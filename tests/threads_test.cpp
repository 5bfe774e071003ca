// Several threads using their own objects at once.
