-- EXECUTE on functions only where granted, for functions that later migrations add too.
--
-- PostgreSQL lets PUBLIC execute every new function through the global default of the role
-- that creates it. A default "in schema" can only add to that global one, so the revoke in
-- schema public of the base schema took nothing away, and each function so far was safe
-- only through a revoke of its own. This takes the grant away where it is made: the global
-- default of the role that runs the migrations, which owns the functions they create.

alter default privileges for role current_user revoke execute on functions from public;

-- Functions made before this: PUBLIC loses EXECUTE; the grants to the API roles stay.
revoke execute on all functions in schema public from public;
revoke execute on all functions in schema private from public;
