# Sources of platform/sql.
