// Placeholder translation unit for layers whose sources are still to come.
