// Hostile and very large inputs.
