# Skeleton, curve and font-metric XML readers.
