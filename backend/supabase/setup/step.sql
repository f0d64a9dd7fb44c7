-- One migration of a set-up file, applied unless the ledger has it: `adim` names it
-- (its file name in ../migrations without ".sql").

select not exists (select 1 from supabase_migrations.schema_migrations
                   where version = split_part(:'adim', '_', 1)) as adim_gerekli \gset
\if :adim_gerekli
\echo 'Uygulanıyor:' :adim
\set adim_dosya '../migrations/' :adim '.sql'
\ir :adim_dosya
insert into supabase_migrations.schema_migrations (version, name)
values (split_part(:'adim', '_', 1), substr(:'adim', position('_' in :'adim') + 1));
\else
\echo 'Zaten uygulanmış:' :adim
\endif
